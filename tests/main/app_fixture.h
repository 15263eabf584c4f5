#pragma once

#include "main/app.h"
#include "main/start_settings.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tarvo::test {

// A hidden main window with scripted dialogs and a data folder of its own.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        m_app = std::make_unique<app::App>(m_dialogs, store::Settings(), m_data.path());
    }

    template <typename W> W* find(const QString& name) const
    {
        W* widget = m_app->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    QLineEdit* field(const QString& name) const { return find<QLineEdit>(name); }
    QComboBox* choice(const QString& name) const { return find<QComboBox>(name); }

    QTemporaryDir m_data;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<app::App> m_app;
};

// A record as the reader makes it: `rows` starter rows, every text filled.
reports::MatchRecord sample_record(int rows);

} // namespace tarvo::test
