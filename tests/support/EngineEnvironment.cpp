// Compiled into every test binary that may use the database engine: the engine is ended once
// the binary's tests are done, before the process exits, as the program ends it.

#include "platform/db/DatabaseTools.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class EngineEnvironment final : public testing::Environment
{
public:
    void SetUp() override { motor_.emplace(); }
    void TearDown() override { motor_.reset(); }

private:
    std::optional<fb::EngineLifetime> motor_;
};

testing::Environment* const registered = testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace
