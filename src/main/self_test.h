#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tarvo::app {

class App;

// The five sample reports the self-test needs in the working folder, in the order they are tried.
extern const QStringList SELF_TEST_REPORTS;

// What a step works on.
struct SelfTestContext {
    App& app;
    QDir folder; // the working folder with the sample reports
};

// A step runs once before the reports; a report step runs for each report. Both raise an
// OperationError naming what did not hold.
struct SelfTestStep {
    QString name;
    std::function<void(SelfTestContext&)> run;
};
struct ReportStep {
    QString name;
    std::function<void(SelfTestContext&, const QString& file)> run;
};

std::vector<SelfTestStep> window_steps();
std::vector<ReportStep> report_steps();

// The graphics window with the template editor (a 1-pixel move of the block, undo, save), and every
// format in every mode.
void check_graphics_windows(SelfTestContext& context, const QString& file);
void check_every_format(SelfTestContext& context, const QString& file);

// Raises OperationError "Selbsttest: <what>" unless `holds`.
void require(bool holds, const QString& what);

} // namespace tarvo::app
