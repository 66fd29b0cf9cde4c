// Where an address a connection is about to be made to lies: on the public internet, or on this machine
// or the network it stands in (loopback, private and shared ranges, link-local, unspecified, multicast
// and reserved ones). A fetch a page chooses reaches only the former.
#pragma once

#include <sys/socket.h>

namespace win32 {

// IPv4 and IPv6 (an IPv4 address mapped, compatible or translated into IPv6 is judged as that IPv4
// address); any other family, or a length too short for its family, is not public.
__attribute__((visibility("default"))) bool IsPublicInternetAddress(const sockaddr* address,
                                                                    socklen_t length);

}  // namespace win32
