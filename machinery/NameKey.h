#pragma once

#include <array>
#include <future>
#include <string>
#include <string_view>

// Derives comparison keys for base names under the process locale: the name
// upper-cased character by character (towupper under LC_CTYPE), then
// transformed for LC_COLLATE. Two keys are equal exactly when strcoll finds
// no difference between the upper-cased forms, so a key is computed once per
// name and compared bytewise. Their order is strcoll's for most texts but not
// all: glibc's strxfrm weighs some blanks, hyphens and accents differently,
// so an order that must be strcoll's is settled with strcoll.
//
// Captures the locale when constructed; make a new one after setlocale.
// One maker may be used by several threads at once.
class NameKeyMaker {
public:
    NameKeyMaker();

    // Replaces `out` by the key of `name` and returns it.
    std::string_view Key(std::string_view name, std::string& out) const;

    // Only the upper-casing step, exposed for tests and fuzzing.
    void UpperCase(std::string_view name, std::string& out) const;

    // True when the locale collates by bytes (C, POSIX, C.UTF-8): a key is
    // then the upper-cased name itself, and key order is strcoll's order.
    bool IdentityCollation() const { return identity_collation_; }

    // False when the locale upper-cases every name exactly as C.UTF-8 does
    // (de_DE.UTF-8, C.UTF-8 itself): then two names with equal Unicode
    // upper-case forms already compare equal under the locale.
    bool UpperCaseMayDiffer() const { return upper_case_may_differ_.get(); }

private:
    // For each ASCII byte the one byte of its upper-case form, when that
    // byte is a character on its own in the locale's encoding and its upper
    // case is one byte too; 0 where the character takes the general road (a
    // Turkish i, whose upper case is two bytes). Most names are ASCII, and
    // this spares them a decoding call per character.
    std::array<char, 128> ascii_upper_{};
    bool identity_collation_ = false;
    std::shared_future<bool> upper_case_may_differ_;
};

// The name upper-cased character by character as C.UTF-8 does it, whatever
// the process locale: Turkish rules for i, or a user locale that is not
// installed (plain C), must never separate two partners. Bytes that do not
// decode stay as they are.
void UnicodeUpperCase(std::string_view name, std::string& out);

// The name as Unicode's canonical caseless matching compares it:
// NFD(casefold(NFD(name))). "Café" written composed or decomposed (as a Mac
// or an SMB share writes it), "Straße", "STRAẞE" and "STRASSE" each come out
// the same. False, with `out` untouched, for a name that is not valid UTF-8:
// such a name has no caseless form.
bool CaselessForm(std::string_view name, std::string& out);

// Orders keys bytewise; 0 exactly when strcoll finds the texts equal.
inline int CompareKeys(std::string_view a, std::string_view b)
{
    return a.compare(b);
}
