// Puts a file's bytes on the X root window as a colour manager publishes a display's profile:
//   set_root_icc_profile PROFILE.icc [PROPERTY]   (PROPERTY defaults to _ICC_PROFILE)
// An empty PROFILE path removes the property.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROFILE.icc [PROPERTY]\n", argv[0]);
    return 2;
  }
  const std::string name = argc > 2 ? argv[2] : "_ICC_PROFILE";
  std::vector<char> bytes;
  // An empty path leaves `bytes` empty, which selects deleting the property below.
  if (argv[1][0] != '\0') {
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", argv[1]);
      return 1;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "no X server\n");
    return 1;
  }
  // The root window of the first screen the server lists.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // Passing 0 for only_if_exists creates the atom when the server does not have it yet.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.c_str()),
      nullptr);
  if (atom == nullptr) return 1;
  // The checked variants report errors through xcb_request_check. The profile is stored as 8-bit
  // CARDINAL items, so the count is its length in bytes.
  xcb_void_cookie_t done =
      bytes.empty() ? xcb_delete_property_checked(connection, root, atom->atom)
                    : xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, root,
                                                  atom->atom, XCB_ATOM_CARDINAL, 8,
                                                  std::uint32_t(bytes.size()), bytes.data());
  // The reply is allocated by xcb and released with free once the atom has been used.
  std::free(atom);
  xcb_generic_error_t* error = xcb_request_check(connection, done);
  xcb_disconnect(connection);
  // Any X error on the change or delete makes the exit status 1.
  if (error != nullptr) {
    std::free(error);
    return 1;
  }
  return 0;
}
