/*
 * Maps raw controller register values and an address verdict to the texts the status view shows: a
 * model name from a type code, a dotted firmware version, and an operator-facing explanation of
 * why the gateway address is not dialled.
 */
#include "StatusTexts.h"

QString ControllerModelText(std::int32_t TypeCode) {
    switch (TypeCode) {
    case 0x21:
        return QStringLiteral("M-A");
    case 0x31:
        return QStringLiteral("M-B");
    case 0x32:
        return QStringLiteral("M-C");
    case 0x33:
        return QStringLiteral("M-D");
    case 0x41:
        return QStringLiteral("MX-A");
    case 0x46:
        return QStringLiteral("MX-B");
    default:
        return {};
    }
}

QString FirmwareVersionText(std::int32_t Version) {
    // rightJustified pads but never truncates, so 0x21 becomes "021" and then "0.21", while 0x1234
    // stays four digits and becomes "1.234".
    QString digits = QString::number(Version, 16).toUpper().rightJustified(3, QLatin1Char('0'));
    return digits.insert(1, QLatin1Char('.'));
}

QString AddressProblemText(TAddressProblem Problem) {
    switch (Problem) {
    case ADDRESS_FINE:
        // Falls through to the empty return below, so an empty text means the address is dialled.
        break;
    case ADDRESS_EMPTY:
        return QStringLiteral("adres bramki jest pusty");
    case ADDRESS_IPV6:
        return QStringLiteral("adres bramki musi być adresem IPv4 (np. 10.0.0.5) albo nazwą; "
                              "adresy IPv6 nie są obsługiwane");
    case ADDRESS_NOT_FOUR_NUMBERS:
        return QStringLiteral("adres IPv4 bramki to cztery liczby od 0 do 255 rozdzielone "
                              "kropkami, np. 10.0.0.5");
    case ADDRESS_BAD_NAME:
        return QStringLiteral("nazwa bramki może mieć najwyżej 253 znaki: litery a-z, cyfry, "
                              "łączniki i kropki");
    case ADDRESS_NAME_UNKNOWN:
        return QStringLiteral("nie znaleziono adresu bramki o tej nazwie");
    case ADDRESS_NAME_ONLY_IPV6:
        return QStringLiteral("nazwa bramki ma tylko adresy IPv6, a bramka jest łączona "
                              "wyłącznie przez IPv4");
    }
    // Also reached for any value outside the listed enumerators.
    return {};
}
