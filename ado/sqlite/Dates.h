#pragma once
// The stored date form, read in place.

namespace ado::sqlite {

// Whether the n bytes at s are a date in the canonical stored form
// ("yyyy-mm-dd hh:mm:ss", with ".fff" when there are milliseconds).
bool IsCanonicalDate(const unsigned char *s, int n);

// Whether they are a date in that form as datetime keeps it: thousandths
// on its three-hundredths of a second (.000, .003, .007).
bool IsStoredDateTime(const unsigned char *s, int n);

} // namespace ado::sqlite
