/*
 * Reads a display's profile from the X server over the toolkit's own xcb connection. It looks up
 * the property's atom without creating it, then asks the first screen's root window for that
 * property in one request. The bytes are copied out only when the reply is complete and
 * byte-formatted.
 */
#include "platform/qt/display_icc_profile.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <string>

namespace vexlor {

namespace {

// A profile is a few kilobytes; a property larger than this is not one.
constexpr std::uint32_t kMaxProfileWords = (16u << 20) / 4;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};

xcb_connection_t* XConnection() {
  auto* app = qGuiApp;
  if (app == nullptr) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// With only_if_exists set to 1, a name no client has interned comes back as XCB_ATOM_NONE and no
// atom is created on the server.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, const std::string& name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 1, std::uint16_t(name.size()), name.c_str());
  const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

std::vector<std::uint8_t> DisplayIccProfile(int index) {
  xcb_connection_t* connection = XConnection();
  if (connection == nullptr || index < 0) return {};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return {};
  const std::string name = index == 0 ? "_ICC_PROFILE" : "_ICC_PROFILE_" + std::to_string(index);
  const xcb_atom_t atom = ExistingAtom(connection, name);
  if (atom == XCB_ATOM_NONE) return {};
  const xcb_get_property_cookie_t cookie = xcb_get_property(
      connection, 0, screen->root, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxProfileWords);
  const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
      xcb_get_property_reply(connection, cookie, nullptr));
  // Format 8 means a byte array. A non-zero bytes_after means the property ran past
  // kMaxProfileWords and was cut, so nothing is returned rather than part of a profile.
  if (!reply || reply->format != 8 || reply->bytes_after != 0) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint8_t>(bytes, bytes + xcb_get_property_value_length(reply.get()));
}

std::vector<std::uint8_t> PrimaryDisplayIccProfile() {
  // indexOf gives -1 when the primary screen is not in the list, and the first display is used
  // then.
  const int index = int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
  return DisplayIccProfile(index < 0 ? 0 : index);
}

}  // namespace vexlor
