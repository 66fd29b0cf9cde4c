// The per-user database layout: the ordered creation and migration sequence and the per-peer
// history tables.
#pragma once

#include <string>
#include <vector>

namespace pellith {

// One step of the sequence: a creating statement, or the addition of a column that older files lack.
struct SchemaStep {
    const char* createSql;  // null for a migration
    const char* table;      // migrations: the table and column tested, and the added declaration
    const char* column;
    const char* declaration;
};

const std::vector<SchemaStep>& SchemaSequence();

// History table families, by queued record kind (0 member, 1 community, 2 discussion group,
// 4 web visitor). Names carry the peer id in decimal, nothing else.
std::string PeerTableName(int kind, int peerId);
// Empty for a kind without a history table.
std::string PeerTableCreateSql(int kind, int peerId);

}  // namespace pellith
