#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "support/OxtctlProcess.h"

namespace oxt::test {

// A test that runs oxtctl in a temporary folder of its own, where its files land.
class OxtctlFolderTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    OxtctlRun Run(const std::vector<std::string>& args) {
        OxtctlRun run = RunOxtctl(args, Dir());
        EXPECT_TRUE(run.finished) << run.err;
        return run;
    }
    std::string Dir() const { return m_dir.path().toStdString(); }
    std::string Path(const std::string& name) const { return Dir() + "/" + name; }
    bool Exists(const std::string& name) const {
        return QFileInfo::exists(QString::fromStdString(Path(name)));
    }

  private:
    QTemporaryDir m_dir;
};

}  // namespace oxt::test
