#include "main/app.h"

#include "handoff/transfer.h"

namespace tarvo::app {

TransferFunction browser_handoff(const QString& data_folder)
{
    return [data_folder](const reports::MatchRecord& record, const store::Settings& settings,
               const std::function<void(const QString&)>& notify, const std::function<void(const QString&)>& on_image) {
        return handoff::transfer(record, settings, notify, on_image, {}, data_folder);
    };
}

} // namespace tarvo::app
