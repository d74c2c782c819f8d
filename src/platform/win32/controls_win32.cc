// The wizard's controls on Windows: the application-wide cursor (kept here
// and shown with SetCursor), a windowed picture control of its own window
// class that paints its bitmap stretched over its client area, and the
// read-only RichEdit 2.0 control that reads RTF through EM_STREAMIN.
#include <cstring>

#include "platform/ui.h"
#include "platform/win32/control_base.h"
#include "platform/win32/dib_picture.h"
#include "platform/win32/windows_api.h"
// After windows.h, whose definitions it needs.
#include <richedit.h>

namespace platform {
namespace {

int16_t app_cursor = kCursorDefault;

const char* SystemCursorFor(int16_t cursor) {
  return cursor == kCursorHourGlass ? IDC_WAIT : IDC_ARROW;
}

constexpr char kPictureClass[] = "TrPictureControl";

class Win32Picture : public win32::WindowedControl<PictureControl> {
 public:
  bool Create(WindowHandle parent, const Rect& bounds) {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = Procedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = kPictureClass;
    RegisterClassA(&window_class);  // fails harmlessly when already registered
    if (!CreateWindowed(kPictureClass, 0, static_cast<HWND>(parent), bounds)) return false;
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
  }

  bool ShowPicture(uint32_t width, uint32_t height, uint32_t row_bytes,
                   const uint8_t* pixels) override {
    if (!picture_.Set(width, height, row_bytes, pixels)) return false;
    InvalidateRect(window_, nullptr, TRUE);
    return true;
  }
  bool PictureSize(uint32_t* width, uint32_t* height) override {
    return picture_.Size(width, height);
  }
  bool PicturePixel(uint32_t x, uint32_t y, uint32_t* rgb) override {
    return picture_.Pixel(x, y, rgb);
  }

 private:
  void Paint() {
    PAINTSTRUCT paint;
    HDC target = BeginPaint(window_, &paint);
    RECT client;
    GetClientRect(window_, &client);
    if (!picture_.Draw(target, client)) FillRect(target, &client, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(window_, &paint);
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Win32Picture* picture =
        reinterpret_cast<Win32Picture*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (picture != nullptr && message == WM_PAINT) {
      picture->Paint();
      return 0;
    }
    if (picture != nullptr && message == WM_ERASEBKGND) return 1;  // Paint covers it all
    return DefWindowProcA(window, message, wparam, lparam);
  }

  win32::DibPicture picture_;
};

// EM_STREAMIN and EM_STREAMOUT move the document through these callbacks.
struct StreamBuffer {
  std::string bytes;
  size_t position = 0;
};

// The full path of `name` in the system folder; empty (a path no library
// loads from) when the system folder cannot be read.
std::string SystemLibraryPath(const char* name) {
  char folder[MAX_PATH + 1];
  UINT length = GetSystemDirectoryA(folder, sizeof folder);
  if (length == 0 || length >= sizeof folder) return std::string();
  std::string path(folder, length);
  if (path.back() != '\\') path += '\\';
  return path + name;
}

DWORD CALLBACK ReadFromBuffer(DWORD_PTR cookie, LPBYTE target, LONG capacity, LONG* done) {
  StreamBuffer* stream = reinterpret_cast<StreamBuffer*>(cookie);
  size_t count = stream->bytes.size() - stream->position;
  if (count > static_cast<size_t>(capacity)) count = static_cast<size_t>(capacity);
  std::memcpy(target, stream->bytes.data() + stream->position, count);
  stream->position += count;
  *done = static_cast<LONG>(count);
  return 0;
}

DWORD CALLBACK WriteToBuffer(DWORD_PTR cookie, LPBYTE source, LONG count, LONG* done) {
  reinterpret_cast<StreamBuffer*>(cookie)->bytes.append(reinterpret_cast<char*>(source),
                                                        static_cast<size_t>(count));
  *done = count;
  return 0;
}

class Win32RichText : public win32::WindowedControl<RichTextControl> {
 public:
  bool Create(WindowHandle parent, const Rect& bounds) {
    // The control's class lives in riched20.dll, which stays loaded. It is
    // loaded from the system folder by full path: by bare name the loader
    // would first look in the program's own folder, where a copy planted
    // beside a downloaded setup program would run instead.
    static HMODULE library = LoadLibraryA(SystemLibraryPath("riched20.dll").c_str());
    if (library == nullptr) return false;
    return CreateWindowed(RICHEDIT_CLASSA, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL,
                          static_cast<HWND>(parent), bounds);
  }

  bool LoadRtf(const std::string& rtf) override {
    StreamBuffer previous;
    EDITSTREAM out = {reinterpret_cast<DWORD_PTR>(&previous), 0, WriteToBuffer};
    SendMessageA(window_, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&out));
    if (StreamIn(rtf)) return true;
    StreamIn(previous.bytes);
    return false;
  }

  void Clear() override { SetWindowTextA(window_, ""); }

  void AddLine(const std::string& text) override {
    const bool empty = GetWindowTextLengthA(window_) == 0;
    const std::string line = empty ? text : "\r\n" + text;
    SendMessageA(window_, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    SendMessageA(window_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  }

  void SetBackgroundColour(uint32_t rgb) override {
    SendMessageA(window_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(win32::ColourRef(rgb)));
  }

  std::string PlainTextUtf8() override {
    GETTEXTLENGTHEX length_query = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    LRESULT length =
        SendMessageA(window_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length_query), 0);
    if (length <= 0) return std::string();
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    GETTEXTEX text_query = {static_cast<DWORD>(wide.size() * sizeof(wchar_t)), GT_DEFAULT, 1200,
                            nullptr, nullptr};
    LRESULT copied = SendMessageA(window_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&text_query),
                                  reinterpret_cast<LPARAM>(&wide[0]));
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(copied), nullptr, 0,
                                   nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(copied), &text[0], size, nullptr,
                        nullptr);
    return text;
  }

 private:
  bool StreamIn(const std::string& rtf) {
    StreamBuffer source{rtf, 0};
    EDITSTREAM in = {reinterpret_cast<DWORD_PTR>(&source), 0, ReadFromBuffer};
    SendMessageA(window_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&in));
    return in.dwError == 0;
  }
};

}  // namespace

namespace win32 {

HCURSOR AppCursorHandle() {
  return app_cursor == kCursorDefault ? nullptr : LoadCursorA(nullptr, SystemCursorFor(app_cursor));
}

}  // namespace win32

int16_t AppCursor() { return app_cursor; }

void SetAppCursor(int16_t cursor) {
  app_cursor = cursor;
  SetCursor(LoadCursorA(nullptr, SystemCursorFor(cursor)));
}

std::unique_ptr<PictureControl> CreatePictureControl(WindowHandle parent, const Rect& bounds) {
  std::unique_ptr<Win32Picture> picture(new Win32Picture);
  if (!picture->Create(parent, bounds)) return nullptr;
  return picture;
}

std::unique_ptr<RichTextControl> CreateRichTextControl(WindowHandle parent, const Rect& bounds) {
  std::unique_ptr<Win32RichText> text(new Win32RichText);
  if (!text->Create(parent, bounds)) return nullptr;
  return text;
}

}  // namespace platform
