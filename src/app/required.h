// Windows are built from controls the toolkit may fail to make (the system
// refuses a window): the program cannot run without them, so a missing one
// ends the start-up with an error the user sees.
#ifndef APP_REQUIRED_H_
#define APP_REQUIRED_H_

#include <stdexcept>

namespace app {

// `control`, or std::runtime_error when it is null.
template <class T>
T* Required(T* control) {
  if (control == nullptr) throw std::runtime_error("The setup window could not be created.");
  return control;
}

}  // namespace app

#endif  // APP_REQUIRED_H_
