#include "harness/TemporaryConfigFolder.h"

#include <gtest/gtest.h>

namespace
{
// The whole test program runs with HOME and XDG_CONFIG_HOME in a temporary folder, set before
// the first test, so the processor's once-per-process reading of the preferences file (and
// the bundle's own) never sees the real home.
class ConfigEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { folder = std::make_unique<testsupport::TemporaryConfigFolder>(); }
    void TearDown() override { folder.reset(); }

private:
    std::unique_ptr<testsupport::TemporaryConfigFolder> folder;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new ConfigEnvironment);
} // namespace
