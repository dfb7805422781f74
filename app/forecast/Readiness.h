#pragma once
// When the selected sauna will be ready, as the operator is told it: the minutes until its
// measured temperature reaches the set temperature, "ready" once it has, or nothing when the
// readings cannot say.

#include <cstdint>

struct TReadiness {
    enum TKind : std::uint8_t { NONE, MINUTES, READY };
    TKind Kind = NONE;
    std::int32_t Minutes = 0; // whole minutes, at least 1; for MINUTES only

    bool operator==(const TReadiness& Other) const = default;
};
