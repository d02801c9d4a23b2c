// SIGINT and SIGTERM only store their number; a long loop's check then throws with it.
#include "core/StopSignals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace hv {
namespace {

// The handlers belong to the whole process, so the test saves the two existing ones first and puts
// them back in its last lines.
TEST(StopSignals, EachSignalIsStoredAndStopsTheNextCheckUntilCleared) {
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
    sigaction(SIGINT, nullptr, &oldInt);
    sigaction(SIGTERM, nullptr, &oldTerm);
    installStopSignalHandlers();
    for (const int signal : {SIGINT, SIGTERM}) {
        // Clearing here keeps the number left by SIGINT from satisfying the checks made for
        // SIGTERM.
        clearStopSignal();
        EXPECT_NO_THROW(throwIfStopRequested());
        // raise comes back after the handler has run, so the stored number can be read at once
        // without waiting.
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(stopSignal(), signal);
        try {
            throwIfStopRequested();
            ADD_FAILURE() << "no stop after signal " << signal;
        } catch (const OperationStopped& stop) {
            EXPECT_EQ(stop.signal, signal);
            EXPECT_STREQ(stop.what(), ("stopped by signal " + std::to_string(signal)).c_str());
        }
    }
    clearStopSignal();
    EXPECT_EQ(stopSignal(), 0);
    EXPECT_NO_THROW(throwIfStopRequested());
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
}

} // namespace
} // namespace hv
