#pragma once

// Installs the headless dialog factory and a quiet headless system box for the
// length of a test, records the help contexts opened, and leaves the
// application object as it found it.

#include "platform/headless/HeadlessDialogFactory.h"
#include "platform/headless/HeadlessFallbackDialog.h"
#include "services/ApplicationObject.h"
#include "services/ErrorReport.h"
#include "services/SystemMessageBox.h"
#include "services/dialogs/DialogFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvaro::testing {

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_box.setEcho(false);
        installDialogFactory(&m_factory);
        installSystemMessageBox(&m_box);
        applicationObject().setHelpHandler([this](int context) { m_helpOpened.push_back(context); });
    }
    void TearDown() override
    {
        RemoveExceptionHandler();
        installDialogFactory(nullptr);
        installSystemMessageBox(nullptr);
        applicationObject().setHelpHandler({});
        applicationObject().setOnException({});
        applicationObject().setTitle({});
    }

    HeadlessDialogFactory m_factory;
    HeadlessFallbackDialog m_box;
    std::vector<int> m_helpOpened;
};

} // namespace kelvaro::testing
