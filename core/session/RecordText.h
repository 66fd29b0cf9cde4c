// The conversions every shared record applies to protocol texts and id lists.
#pragma once

#include <optional>
#include <set>
#include <string>

// A protocol text kept as a name: converted through the 2048-character field buffer and kept only
// when it yields characters (a text of 2047 characters or more is dropped whole).
std::optional<std::wstring> NameFromUtf8(const std::string& utf8);

// Inserts every id of a comma-separated list. Empty parts and parts that are not numbers are skipped:
// read as 0 they would make member 0 a member of every group with a damaged list.
void InsertIdList(const std::string& commaList, std::set<int>& ids);
