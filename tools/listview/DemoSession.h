// The session data of a member signed in to a company of the test server's fixture, as the program
// holds it after sign-in: the organisation, the member's own contact groups, the outside persons,
// communities and discussion groups, with a few people on line so that the pictures vary.
#pragma once

#include <string>

// False with a reason when the fixture cannot be read.
bool LoadDemoSession(const std::string& fixturePath, int ownMemberId, std::string* error);
