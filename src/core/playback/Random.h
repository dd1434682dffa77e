#pragma once

#include <random>

namespace zephorn {

// Where random picks come from; tests give their own sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Starts a new sequence from the clock.
    virtual void Reseed() = 0;
    // A whole number in 0 .. n - 1, uniformly; n > 0.
    virtual int Below(int n) = 0;
};

class ClockRandom final : public RandomSource {
public:
    ClockRandom() { Reseed(); }
    void Reseed() override;
    int Below(int n) override;

private:
    std::mt19937 engine_;
};

} // namespace zephorn
