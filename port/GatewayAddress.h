#pragma once
#include <QString>

#include <cstdint>

// What stands in the way of dialling the gateway at an address, by the one rule that the settings
// page, the settings file and the dialler share.
enum TAddressProblem : std::uint8_t {
    ADDRESS_FINE,             // dialled: an IPv4 address, or a name that resolved to one
    ADDRESS_EMPTY,            // nothing but spaces
    ADDRESS_IPV6,             // an IPv6 address: only IPv4 is dialled
    ADDRESS_NOT_FOUR_NUMBERS, // numbers in another form than four decimals 0 to 255
    ADDRESS_BAD_NAME,         // characters or parts no host name has, or too long for one
    ADDRESS_NAME_UNKNOWN,     // the name did not resolve within the connect deadline
    ADDRESS_NAME_ONLY_IPV6,   // the name resolved to IPv6 addresses only
};

// An address as typed, read by the rule: leading and trailing spaces are no part of it; four
// decimal numbers 0 to 255 are an IPv4 address, dialled as they are; a host name is looked up
// and dialled at its first IPv4 address. Numbers in any other form (10.1, 0x7f000001, 010.0.0.1)
// are refused rather than guessed at, as system resolvers read them differently.
struct TGatewayAddress {
    TAddressProblem Problem = ADDRESS_FINE;
    bool IsName = false;
    QString Host; // the address without its spaces
};

TGatewayAddress ReadGatewayAddress(const QString& Typed);
