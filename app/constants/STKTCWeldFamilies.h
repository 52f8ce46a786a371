#ifndef APP_STKTCWELDFAMILIES_H
#define APP_STKTCWELDFAMILIES_H

// The welded section families, one row each, as the size text names them: every
// test of "is this size welded", and the reading of a size into its split plates,
// read this table, so a family cannot be welded in one of them and weighed as a
// plain section, or split as another family, by another.
struct STKTCWeldFamily
{
    char lead;   // the cleaned size's first letter
    char second; // its second letter, or 0 for any
    int parts;   // how many '*'-separated numbers it has
    int type;    // the family's number in the section tables
    // The "Index" of its section type record, whose arguments name its numbers.
    const char* index;
    // How a typed size is split into plates: the numbers after its letters are
    // its arguments, the family told by its second letter, else by its count of
    // numbers (the lead's first family for any other count). A size that holds
    // the marker is of the family but is not split, its numbers being no plain
    // list; a family that is not split by its count is found only by its marker.
    char marker = 0;
    bool splitByCount = true;
    bool repeatsLast = false; // the size leaves out its last number, which repeats the one before
};

// In the order sizes are told apart: HB before H of as many parts, the tapered
// H's '~' before the unequal H's '/'.
inline constexpr STKTCWeldFamily stktcWeldFamilies[] = {
    {'H', 0, 4, 0, "H", 0, true, true}, // H with one flange thickness for both
    {'H', 0, 5, 0, "H"},
    {'H', 0, 7, 7, "H~", '~', false},
    {'H', 'B', 6, 6, "HB"},
    {'H', 0, 6, 1, "H/", '/'},
    {'B', 0, 4, 2, "B"},
    {'H', 'D', 2, 3, "HD"},
    {'+', 0, 10, 4, "+"},
    {'T', 0, 4, 5, "T"},
};

// The section dictionary numbers welded types after the rolled ones: a family's
// SectionTypeID is this plus its type.
inline constexpr int stktcWeldTypeOffset = 12;

constexpr int stktcWeldSectionType(const char* index)
{
    for (const STKTCWeldFamily& f : stktcWeldFamilies) {
        int i = 0;
        while (f.index[i] && f.index[i] == index[i])
            ++i;
        if (f.index[i] == index[i])
            return stktcWeldTypeOffset + f.type;
    }
    return -1;
}

// The families whose split plates take lengths or areas of their own.
inline constexpr int stktcBoxSectionType = stktcWeldSectionType("B");         // one face of each plate shows
inline constexpr int stktcRolledTubeType = stktcWeldSectionType("HD");        // the plate's edges show too
inline constexpr int stktcOutstandBoxType = stktcWeldSectionType("HB");       // the top flange stands out
inline constexpr int stktcTaperedHSectionType = stktcWeldSectionType("H~");   // the top flange slopes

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
