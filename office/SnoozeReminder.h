// One postponed reminder: the local time at which it fires again and the schedule it belongs to.
#pragma once

struct SnoozeReminder {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int id = 0;  // schedule id
};
