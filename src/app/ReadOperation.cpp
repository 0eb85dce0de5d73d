#include "app/ReadOperation.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/MainWindow.h"
#include "app/OperationRunner.h"
#include "app/ParameterDiff.h"
#include "app/ShellTexts.h"
#include "link/LinkCodes.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "params/ParameterCatalogue.h"
#include "platform/Messages.h"

namespace oxt {
namespace {

int ToInt(intptr_t v) {
    return static_cast<int>(v);
}

bool IsListMarker(const std::string& id) {
    return id == kListBegin || id == kListEnd;
}

}  // namespace

bool ReadTask::Submit(ReadLists lists, End& failure) {
    const int language = m_window.Language();
    m_window.ShowStatus(texts::kReadingParameters(language), true);
    const std::string path = m_window.ParameterFilePath();
    if (!DeleteParameterFile(path)) {
        // What a read records would go into the old file and could not be told from it.
        failure = {Outcome::FileError,
                   Format(kParameterFileNotWritten(language), path.c_str(), std::strerror(errno))};
        m_runner.Record(failure.outcome, failure.text);
        m_window.ShowStatus(texts::kFailDeleteTempFile(language), false);
        return false;
    }
    m_idTotal = static_cast<int>(std::count_if(lists.ids.begin(), lists.ids.end(),
                                               [](const std::string& id) { return !IsListMarker(id); }));
    const int queryTotal = static_cast<int>(lists.atQueries.size());
    m_window.ReadRequest() = std::move(lists);
    m_runner.ShowWaitWindow();
    m_window.m_view.SetWaitText(texts::kPleaseWait(language));
    m_runner.StartProgress(m_idTotal + queryTotal);
    m_window.m_context.SubmitTask(TASK_READ_PARA);
    return true;
}

std::optional<ReadTask::End> ReadTask::OnLinkMessage(const Message& m) {
    const int language = m_window.Language();
    switch (m.msg) {
        case WM_READ_PARA_PROGRESS_NOTIFY: {
            const int number = ToInt(m.lParam);
            switch (static_cast<ReadStage>(m.wParam)) {
                case ReadStage::Parameters:
                    m_window.ShowStatus(Format(texts::kReadingParameter(language), number), true);
                    m_runner.ShowProgress(number);
                    break;
                case ReadStage::AtQueries:
                    m_window.ShowStatus(Format(texts::kReadingAtCommand(language), number), true);
                    m_runner.ShowProgress(m_idTotal + number);
                    break;
                default:
                    m_window.MessageBox(Format(texts::kUnknownReadStage, static_cast<int>(m.wParam), number),
                                        texts::kBoxTitle, 0);
                    break;
            }
            return std::nullopt;
        }
        case WM_READ_PARA_SUCCESS_NOTIFY: {
            End end{Outcome::Done, std::string(texts::kReadSuccess(language))};
            m_window.ShowStatus(end.text, true);
            return end;
        }
        case WM_READ_PARA_ERR_NOTIFY:
            break;
        default:
            return std::nullopt;
    }
    const auto kind = static_cast<ReadFailure>(m.wParam);
    const intptr_t item = m.lParam;
    End end{Outcome::TerminalRefused, {}};
    switch (kind) {
        case ReadFailure::Parameter: {
            const CatalogueName name = LookupParameter(static_cast<unsigned>(item), language);
            if (name.page) {
                m_window.BringUpPage(*name.page);
            }
            end.text = Format(texts::kFailToRead(language), name.text.c_str());
            break;
        }
        case ReadFailure::AtQuery: {
            const auto& queries = m_window.ReadRequest().atQueries;
            const bool known = item >= 0 && static_cast<size_t>(item) < queries.size();
            // A query without a description (the Status page's version query) is named by its index.
            const std::string name = known && !queries[static_cast<size_t>(item)].description.empty()
                                         ? queries[static_cast<size_t>(item)].description
                                         : Format(texts::kAtCommandId, static_cast<unsigned>(item));
            end.text = Format(texts::kFailToRead(language), name.c_str());
            break;
        }
        case ReadFailure::ParameterFile:
            end.outcome = Outcome::FileError;
            end.text = Format(kParameterFileNotWritten(language), m_window.ParameterFilePath().c_str(),
                              std::strerror(static_cast<int>(item)));
            break;
        default:
            end.text = Format(texts::kUnknownReadError, static_cast<unsigned>(m.wParam),
                              static_cast<unsigned long>(item));
            break;
    }
    m_runner.Record(end.outcome, end.text);
    return end;
}

bool ReadTask::Import(ValueStore& store, bool onlyWhatWasRead, End& end) {
    const std::string path = m_window.ParameterFilePath();
    const FileReport imported = ImportParameterFile(
        store, path, false, onlyWhatWasRead ? ImportScope::OnlyWhatWasRead : ImportScope::WholeSetting);
    if (imported.ok || end.outcome != Outcome::Done) {
        return imported.ok;
    }
    // The read said it succeeded, but what it recorded cannot be taken: not a success.
    const int language = m_window.Language();
    if (!imported.refusedEntry.empty()) {
        // A value the terminal answered could not be written back unchanged.
        end = {Outcome::TerminalRefused,
               Format(texts::kReadValueUnsendable(language), imported.refusedEntry.c_str())};
    } else {
        const int error = imported.systemError != 0                         ? imported.systemError
                          : QFileInfo::exists(QString::fromStdString(path)) ? ENODATA
                                                                            : ENOENT;
        end = {Outcome::FileError,
               Format(kParameterFileNotRead(language), path.c_str(), std::strerror(error))};
    }
    m_runner.Record(end.outcome, end.text);
    return false;
}

bool CancelRead(OperationRunner& runner, int language) {
    // A read is given up while one of its steps waits on the terminal, as the watchdog gives it up;
    // before the engine has started it (or while it paces) that waits for the next step.
    if (runner.WatchdogRunning()) {
        runner.Abandon(texts::kInterrupted(language), Outcome::Interrupted);
    } else {
        runner.AbandonAtNextStep();
    }
    return true;
}

ReadOperation::ReadOperation(MainWindow& window, std::optional<ReadLists> lists)
    : WindowOperation(window, lists ? Operation::PageRefresh : Operation::Receive),
      m_lists(std::move(lists)),
      m_task(window, window.m_runner) {}

void ReadOperation::Start() {
    if (!OpenPortOrEnd(texts::kReceiveCantOpenPort)) {
        return;
    }
    Context().LogNote(texts::kLogActivatedReading);
    ReadTask::End failed;
    if (!m_task.Submit(m_lists ? std::move(*m_lists) : AllPagesReadLists(), failed)) {
        Runner().Finish(this, failed.outcome, failed.text);
        return;
    }
    // A page's own refresh leaves the controls as they are; the runner still refuses other starts.
    if (m_kind == Operation::Receive) {
        Runner().Lock(true);
    }
}

void ReadOperation::OnLinkMessage(Message& m) {
    if (auto end = m_task.OnLinkMessage(m)) {
        End(std::move(*end), end->outcome != Outcome::Done);
    }
}

void ReadOperation::End(ReadTask::End end, bool show) {
    MainWindow& window = Window();
    // What the link recorded before a failure still reaches the pages; a single page's refresh
    // changes only what it read, the other pages keeping what they hold.
    const bool single = m_kind == Operation::PageRefresh;
    const bool wasDone = end.outcome == Outcome::Done;
    if (m_task.Import(window.m_store, single, end)) {
        window.ReloadPages(single);
        window.TakeWhatTheTerminalTold(window.m_store);
    }
    show = show || (wasDone && end.outcome != Outcome::Done);
    Runner().HideWaitWindow();
    Runner().Lock(false);
    Context().Port().Close();
    Context().LogNote(texts::kLogClosedAfterReading);
    if (show) {
        window.ShowStatus(end.text, false);
    }
    const bool received = m_kind == Operation::Receive && end.outcome == Outcome::Done;
    Runner().Finish(this, end.outcome, std::move(end.text));
    if (received) {
        // Values no page can show stay as read; the operator is told which, since the pages show
        // something else for them.
        const std::string warning =
            ParameterDiff::UnshownWarning(window.m_store, window.m_store.UnshownIds(), Language());
        if (!warning.empty()) {
            window.MessageBox(warning, texts::kBoxTitle, MB_ICONWARNING);
        }
    }
}

bool ReadOperation::Cancel() {
    return CancelRead(Runner(), Language());
}

}  // namespace oxt
