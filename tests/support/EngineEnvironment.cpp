// Compiled into every test binary that may use the database engine: the engine is ended once
// the binary's tests are done, before the process exits, as the program ends it. Once, at the
// program's end: the runs that repeat the tests set their environments up again each time, and
// an engine ended takes no attachment any more.

#include "platform/db/DatabaseTools.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class EngineEnd final : public testing::EmptyTestEventListener
{
public:
    void OnTestProgramStart(const testing::UnitTest&) override { motor_.emplace(); }
    void OnTestProgramEnd(const testing::UnitTest&) override { motor_.reset(); }

private:
    std::optional<fb::EngineLifetime> motor_;
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EngineEnd);
    return true;
}();

} // namespace
