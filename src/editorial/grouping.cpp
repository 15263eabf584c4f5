#include "editorial/decimals.h"
#include "editorial/editorial.h"

#include "core/errors.h"

namespace tarvo::editorial {

std::vector<Group> grouping(int count, std::optional<int> duration, std::optional<int> lanes)
{
    if (lanes && *lanes != 2 && *lanes != 4 && *lanes != 6)
        throw InputError(QStringLiteral("Bahnanzahl muss 2, 4 oder 6 sein."));
    if (count == 6 && lanes == 2)
        throw InputError(QStringLiteral("Sechsermannschaften spielen nicht auf zwei Bahnen."));
    // a four-player match that lasted long was played on two lanes, one duel after the other
    const int lane_count = lanes ? *lanes : (count == 4 && duration && *duration > 210 ? 2 : 4);
    const int width = lane_count / 2;

    std::vector<std::vector<int>> runs;
    for (int start = 0; start < count; start += width) {
        std::vector<int> run;
        for (int p = start; p < count && p < start + width; ++p)
            run.push_back(p);
        runs.push_back(run);
    }

    QStringList labels;
    if (width == 1) {
        for (int p = 0; p < count; ++p)
            labels.append(QStringLiteral("Duell ") + detail::whole(p + 1));
    } else if (width == 2 && runs.size() == 2) {
        labels = { QStringLiteral("Startpaarung"), QStringLiteral("Schlusspaarung") };
    } else if (width == 3) {
        labels = { QStringLiteral("Startformation"), QStringLiteral("Schlussformation") };
    } else {
        labels = { QStringLiteral("Startpaarung"), QStringLiteral("Mittelpaarung"), QStringLiteral("Schlusspaarung") };
    }

    // labels pair with the runs in order; only the counts 4 and 6 reach this with a valid record
    std::vector<Group> groups;
    for (size_t i = 0; i < runs.size() && i < size_t(labels.size()); ++i)
        groups.push_back({ labels[qsizetype(i)], runs[i] });
    return groups;
}

} // namespace tarvo::editorial
