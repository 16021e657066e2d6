// The machine's clock: local date and time, and a monotonic count.
#pragma once

#include "platform/clock.h"

class SystemClock : public Clock {
public:
    DateTime now() const override;
    double monotonicSeconds() const override;
};
