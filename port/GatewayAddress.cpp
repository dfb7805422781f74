#include "GatewayAddress.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {
// A host name is at most 253 characters, in parts of 1 to 63 letters, digits and hyphens that
// neither begin nor end with a hyphen.
constexpr qsizetype LONGEST_NAME = 253;

bool IsNumberForm(const QString& Host) {
    // Every part a number as C reads one: decimal, octal with a leading 0, or hexadecimal.
    static const QRegularExpression numbers(
        QStringLiteral("^(0[xX][0-9a-fA-F]*|[0-9]+)(\\.(0[xX][0-9a-fA-F]*|[0-9]+))*\\.?$"));
    return numbers.match(Host).hasMatch();
}

bool IsFourDecimals(const QString& Host) {
    static const QRegularExpression quad(
        QStringLiteral("^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){3}"
                       "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$"));
    return quad.match(Host).hasMatch();
}

bool IsHostName(const QString& Host) {
    static const QRegularExpression name(QStringLiteral(
        "^([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}"
        "[A-Za-z0-9])?)*\\.?$"));
    return Host.size() <= LONGEST_NAME && name.match(Host).hasMatch();
}

TAddressProblem ProblemOf(const QString& Host) {
    if (Host.isEmpty())
        return ADDRESS_EMPTY;
    if (QHostAddress(Host).protocol() == QAbstractSocket::IPv6Protocol)
        return ADDRESS_IPV6;
    if (IsNumberForm(Host))
        return IsFourDecimals(Host) ? ADDRESS_FINE : ADDRESS_NOT_FOUR_NUMBERS;
    return IsHostName(Host) ? ADDRESS_FINE : ADDRESS_BAD_NAME;
}
} // namespace

TGatewayAddress ReadGatewayAddress(const QString& Typed) {
    TGatewayAddress address;
    address.Host = Typed.trimmed();
    address.Problem = ProblemOf(address.Host);
    address.IsName = address.Problem == ADDRESS_FINE && !IsNumberForm(address.Host);
    return address;
}
