// Fills a tree list of the management windows from the session data: the company, its departments by
// SortId, each department's own members after its child departments (or no members, for the
// department picker). Without full management scope only the user's own department and those below
// it are enabled. The walk keeps its own stack, so a company thousands of departments deep cannot
// exhaust the thread's stack, and a department met again in bad data is not entered twice.
#pragma once

class CMultiFunctionList;
class CSessionData;

class CManageTreeFill {
public:
    static void Fill(CMultiFunctionList& list, const CSessionData& session);
};
