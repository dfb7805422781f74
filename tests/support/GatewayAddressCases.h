#pragma once
// The gateway addresses an operator may type or a settings file may hold, with what is dialled
// and what the operator reads, shared by the tests of the settings page, the settings file at
// start and the dialler. Only 127.0.0.1 is ever dialled. Names are looked up by the scripted
// client's resolver alone: none reaches a real one, so no lookup leaves the machine.
#include "FakeTCPClient.h"
#include "GatewayAddress.h"

#include <QHostAddress>
#include <QString>

#include <ostream>
#include <string>
#include <vector>

struct TAddressCase {
    std::string Name;
    QString Typed;
    QString Dialled;       // empty: nothing is dialled
    TAddressProblem Problem;
    QString Note;          // words of the note the operator reads; empty: no note
    bool LookedUp = false; // a name the rule looks up
};

// A case is named by its name in test reports.
inline void PrintTo(const TAddressCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

inline std::vector<TAddressCase> GatewayAddressCases() {
    return {
        {"Plain", QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), ADDRESS_FINE, {}},
        {"Spaced", QStringLiteral(" 127.0.0.1 "), QStringLiteral("127.0.0.1"), ADDRESS_FINE, {}},
        {"Localhost", QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), ADDRESS_FINE, {}, true},
        {"Unresolvable", QStringLiteral("kovalta-gateway.invalid"), {}, ADDRESS_NAME_UNKNOWN,
         QStringLiteral("nie znaleziono adresu bramki"), true},
        {"ShortForm", QStringLiteral("10.1"), {}, ADDRESS_NOT_FOUR_NUMBERS,
         QStringLiteral("cztery liczby od 0 do 255")},
        {"Hexadecimal", QStringLiteral("0x7f000001"), {}, ADDRESS_NOT_FOUR_NUMBERS,
         QStringLiteral("cztery liczby od 0 do 255")},
        {"Empty", QString(), {}, ADDRESS_EMPTY, QStringLiteral("adres bramki jest pusty")},
        {"ThreeHundredCharacters", QString(300, QLatin1Char('a')), {}, ADDRESS_BAD_NAME,
         QStringLiteral("najwyżej 253 znaki")},
        {"NonAscii", QStringLiteral("łaźnia.local"), {}, ADDRESS_BAD_NAME,
         QStringLiteral("najwyżej 253 znaki")},
        {"IPv6", QStringLiteral("::1"), {}, ADDRESS_IPV6,
         QStringLiteral("adresy IPv6 nie są obsługiwane")},
        {"NameWithIPv6Only", QStringLiteral("ip6-gateway.test"), {}, ADDRESS_NAME_ONLY_IPV6,
         QStringLiteral("tylko adresy IPv6"), true},
    };
}

// The names the scripted resolver knows: localhost with its IPv6 address first, and a name with
// an IPv6 address alone.
inline void KnowGatewayNames(FakeTCPClient& Client) {
    Client.Names[QStringLiteral("localhost")] = {QHostAddress(QStringLiteral("::1")),
                                                 QHostAddress(QStringLiteral("127.0.0.1"))};
    Client.Names[QStringLiteral("ip6-gateway.test")] = {QHostAddress(QStringLiteral("::1"))};
}
