#pragma once
#include <string>

#include "host/manifest.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWindow GtkWindow;

namespace qv {
class App;
class ShellServices;
}  // namespace qv

namespace qv::platform {
inline constexpr const char* kAppOrigin = "quorvella://localhost";
inline constexpr const char* kIpcOrigin = "ipc://localhost";
inline constexpr const char* kAssetOrigin = "asset://localhost";

// What the window's protocols and channels share; lives as long as the process.
struct ShellContext {
  App& app;
  ShellServices& services;
  const AppManifest& manifest;
  std::string key;          // the bridge key of this launch
  std::string html_policy;  // the security policy on HTML answers, with the injected scripts' hashes
  std::string print_to_file;  // a harness's PDF file that print windows write without the dialog
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

// True when `uri` lies on the app's own origin.
bool on_app_origin(const char* uri);
}  // namespace qv::platform
