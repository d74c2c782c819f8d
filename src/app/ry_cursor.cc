// The busy cursor over the platform's application-wide cursor.
#include "app/ry_cursor.h"

#include "platform/ui.h"

namespace app {

RyCursor::RyCursor(int16_t cursor) : previous_(platform::AppCursor()) {
  platform::SetAppCursor(cursor);
}

RyCursor::~RyCursor() { platform::SetAppCursor(previous_); }

}  // namespace app
