#ifndef APP_STKTCWELDFAMILIES_H
#define APP_STKTCWELDFAMILIES_H

// The welded section families, one row each, as the size text names them: every
// test of "is this size welded" reads this table, so a family cannot be welded in
// one of them and weighed as a plain section by another.
struct STKTCWeldFamily
{
    char lead;   // the cleaned size's first letter
    char second; // its second letter, or 0 for any
    int parts;   // how many '*'-separated numbers it has
    int type;    // the family's number in the section tables
    bool repeatsLast = false; // the size leaves out its last number, which repeats the one before
};

// In the order sizes are told apart: HB before H of as many parts.
inline constexpr STKTCWeldFamily stktcWeldFamilies[] = {
    {'H', 0, 4, 0, true}, // H with one flange thickness for both
    {'H', 0, 5, 0}, {'H', 'B', 6, 6}, {'H', 0, 6, 1}, {'B', 0, 4, 2},
    {'H', 'D', 2, 3}, {'+', 0, 10, 4}, {'T', 0, 4, 5}, {'H', 0, 7, 7},
};

// Rolled sections that share a welded family's first letter, told by their second.
struct STKTCRolledSeconds
{
    char lead;
    const char* seconds;
};

inline constexpr STKTCRolledSeconds stktcRolledSeconds[] = {{'H', "MNWT"}, {'T', "NWM"}};

constexpr bool stktcIsWeldLead(unsigned c)
{
    for (const STKTCWeldFamily& f : stktcWeldFamilies)
        if (unsigned(f.lead) == c)
            return true;
    return false;
}

// Whether lead and second (both cleaned) start a rolled section rather than a welded one.
constexpr bool stktcIsRolledLead(unsigned lead, unsigned second)
{
    for (const STKTCRolledSeconds& r : stktcRolledSeconds) {
        if (unsigned(r.lead) != lead)
            continue;
        for (const char* s = r.seconds; *s; ++s)
            if (unsigned(*s) == second)
                return true;
    }
    return false;
}

#endif
