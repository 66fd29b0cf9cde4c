// Rules the sign-in and the presence handlers apply to the login and location messages.
#pragma once

#include <cstdint>
#include <string>

// The client's own release, compared with the release the login server names.
constexpr const char* kClientVersionText = "5.5.3.001";

// A release is accepted when the first non-empty dot-separated part of both texts is the same (byte
// comparison); a text without any part is not.
bool ReleaseAccepted(const std::string& serverVersion, const std::string& clientVersion = kClientVersionText);

// The login server's TCP port: the low 16 bits of the answer's port.
uint16_t LoginServerPort(uint32_t port);

// A LoginInfo of the desktop kinds (login_pc, login_mac) sets a person's computer presence; any other
// mode sets the mobile presence.
bool IsDesktopLoginMode(int32_t loginMode);

// Whether a member card keeps the work telephone, telephone and e-mail: public profiles always,
// protected ones for members of the own organisation, private ones never.
bool ContactDetailsVisible(int32_t privateAuth, bool sameOrganisation);
