#include "window/webkit.web_view.hpp"

#include <webkit/webkit.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/glib_handle.hpp"
#include "core/app.hpp"
#include "host/page_permissions.hpp"
#include "host/shell_services.hpp"
#include "window/shell_context.hpp"
#include "window/webkit.ipc_scheme.hpp"
#include "window/webkit.message_channel.hpp"
#include "window/webkit.network_session.hpp"
#include "window/webkit.print_window.hpp"

namespace qv::platform {
namespace {
bool starts_with(const char* text, const char* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// What a frame inside the page may show: the app, local files, and the page's own in-memory documents.
bool frame_uri_allowed(const char* uri) {
  const std::string asset = std::string(kAssetOrigin) + "/";
  return on_app_origin(uri) || starts_with(uri, asset.c_str()) || starts_with(uri, "about:") || starts_with(uri, "blob:") ||
         starts_with(uri, "data:");
}

void hand_to_opener(ShellContext& shell, WebKitNavigationAction* action, const char* uri) {
  if (webkit_navigation_action_is_user_gesture(action) && url_allowed(uri)) shell.services.open_with_system(uri);
}

gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       gpointer shell_ptr) {
  auto& shell = *static_cast<ShellContext*>(shell_ptr);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && frame_uri_allowed(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // The app page's one kind of new window: an empty one that it fills and prints.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && is_blank_window_request(uri) &&
      on_app_origin(webkit_web_view_get_uri(view))) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  hand_to_opener(shell, action, uri);
  return TRUE;
}

void load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer shell_ptr) {
  auto& shell = *static_cast<ShellContext*>(shell_ptr);
  if (event == WEBKIT_LOAD_STARTED) forget_dropped_requests();
  if (event != WEBKIT_LOAD_COMMITTED) return;
  shell.app.page_replaced();
  // A main-frame document that is not the app's own (a local file, a data URL) is replaced by the start page.
  if (!on_app_origin(webkit_web_view_get_uri(view))) load_start_page(shell);
}

// Without a GPU render node, GL is the software rasteriser: WebKit's compositing through it costs far more
// (in CPU and memory) than painting what changed on the CPU, so the view then paints without compositing.
bool gpu_render_node_present() {
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", failure))
    if (entry.path().filename().string().starts_with("renderD")) return true;
  return false;
}

void add_top_frame_script(WebKitUserContentManager* content, const std::string& source) {
  const std::string pattern = std::string(kAppOrigin) + "/*";
  const char* allow[] = {pattern.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}
}  // namespace

WebKitWebView* create_web_view(ShellContext& shell, const std::vector<std::string>& scripts) {
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  for (const auto& source : scripts) add_top_frame_script(content.get(), source);
  register_message_channel(shell, content.get());
  GObjectPtr<WebKitNetworkSession> session(create_app_network_session(shell.manifest.identifier));
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content.get(),
                                            "network-session", session.get(), nullptr));
  if (!gpu_render_node_present())
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), &shell);
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), &shell);
  auto create = +[](WebKitWebView* opener, WebKitNavigationAction* action, gpointer shell_ptr) {
    return create_print_view(opener, action, *static_cast<ShellContext*>(shell_ptr));
  };
  g_signal_connect(view, "create", G_CALLBACK(create), &shell);
  return view;
}

void load_start_page(ShellContext& shell) {
  webkit_web_view_load_uri(shell.view, (std::string(kAppOrigin) + "/").c_str());
}
}  // namespace qv::platform
