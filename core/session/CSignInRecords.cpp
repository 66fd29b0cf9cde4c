/*
 * Holds the single sign-in record set, built on first use.
 */
#include "core/session/CSignInRecords.h"

CSignInRecords& CSignInRecords::Instance() {
    static CSignInRecords instance;
    return instance;
}
