/*
 * Reads the whole terminal and compares it with a snapshot of the pages, either for the operator's
 * Compare or as the check after a Transmit. Start takes the snapshot and the ids no page can show,
 * opens the port, submits the read lists and locks the runner. Link messages then go to the
 * ReadTask until it yields an End. End imports the read into a copy of the store, closes the port,
 * and then reports the verify result or shows the comparison list. The window's store changes only
 * when the operator takes the terminal's values.
 */
#include "app/CompareOperation.h"

#include "app/MainWindow.h"
#include "app/OperationRunner.h"
#include "app/ParameterDiff.h"
#include "app/ShellTexts.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "params/ParameterFile.h"
#include "platform/Messages.h"

namespace oxt {

CompareOperation::CompareOperation(MainWindow& window, Purpose purpose)
    : WindowOperation(window, Operation::Compare), m_purpose(purpose), m_task(window, window.m_runner) {}

void CompareOperation::Start() {
    MainWindow& window = Window();
    // Only Compare checks and saves the pages first, so that its snapshot is what a Transmit would
    // send. Verify compares against the store exactly as it was written.
    if (m_purpose == Purpose::Compare) {
        // The pages as a Transmit would send them: a page that would refuse says so now.
        if (!window.AllPagesPass()) {
            Runner().Finish(this, Outcome::InputRefused, {});
            return;
        }
        window.SaveAllPages();
    }
    // Verify: the store is what the Transmit wrote.
    ExportParameters(Store(), m_pagesSide);
    m_pagesUnshown = Store().UnshownIds();
    if (!OpenPortOrEnd(texts::kReceiveCantOpenPort)) {
        return;
    }
    Context().LogNote(texts::kLogActivatedReading);
    ReadTask::End failed;
    // On refusal the runner is finished at once, and it is locked only when the read was actually
    // submitted.
    if (!m_task.Submit(AllPagesReadLists(), failed)) {
        Runner().Finish(this, failed.outcome, failed.text);
        return;
    }
    Runner().Lock(true);
}

void CompareOperation::OnLinkMessage(Message& m) {
    // Any message that does not end the read is handled entirely inside the task.
    if (auto end = m_task.OnLinkMessage(m)) {
        End(std::move(*end));
    }
}

bool CompareOperation::Cancel() {
    return CancelRead(Runner(), Language());
}

void CompareOperation::End(ReadTask::End end) {
    MainWindow& window = Window();
    // What was not read keeps the pages' values, so only what the terminal told can differ.
    ValueStore terminal = Store();
    // The import happens even when the read failed. The window's store is not affected, because
    // only the copy receives it.
    m_task.Import(terminal, true, end);
    Runner().HideWaitWindow();
    Runner().Lock(false);
    Context().Port().Close();
    Context().LogNote(texts::kLogClosedAfterReading);
    // A read that did not complete yields no comparison, only its status and outcome.
    if (end.outcome != Outcome::Done) {
        window.ShowStatus(end.text, false);
        Runner().Finish(this, end.outcome, end.text);
        return;
    }
    const int language = Language();
    std::vector<int> terminalUnshown;
    // The terminal values pass through scratch pages, as the pages' values did, so both sides are
    // normalised the same way. The terminal's unshown ids are collected in the same step.
    const ProfileDocument terminalSide = window.ThroughScratchPages(terminal, &terminalUnshown);
    const std::vector<ParameterDifference> differences =
        ParameterDiff::Compare(terminalSide, m_pagesSide, language, terminalUnshown, m_pagesUnshown);
    if (m_purpose == Purpose::Verify) {
        if (differences.empty()) {
            const std::string passed(texts::kVerifyPassed(language));
            window.ShowStatus(passed, true);
            Runner().Finish(this, Outcome::Done, passed);
            return;
        }
        const std::string first = ParameterDiff::Describe(differences.front(), language);
        // The text shows the first difference and, when there are several, the total count.
        const std::string text = differences.size() == 1
                                     ? Format(texts::kVerifyDiffersOne(language), first.c_str())
                                     : Format(texts::kVerifyDiffers(language),
                                              static_cast<int>(differences.size()), first.c_str());
        Runner().Record(Outcome::TerminalRefused, text);
        window.MessageBox(text, texts::kBoxTitle, MB_ICONERROR);
        Runner().Finish(this, Outcome::TerminalRefused, text);
        return;
    }
    // Ended before the list is shown: what the operator chooses there starts operations of its own.
    Runner().Finish(this, Outcome::Done, end.text);
    if (differences.empty()) {
        window.MessageBox(texts::kCompareSame(language), texts::kBoxTitle, MB_ICONINFORMATION);
        return;
    }
    switch (View().ShowComparison(differences)) {
        case CompareChoice::Transmit:
            window.OnTransmit();
            break;
        case CompareChoice::TakeTerminal:
            // The read copy replaces the store and is marked loaded. The pages are then reloaded
            // from it, so the controls show the terminal's values.
            window.m_store = terminal;
            window.m_store.loaded = true;
            CarryAsTheyAre(window.m_store);
            window.ReloadPages();
            window.UpdateStatusLine();
            break;
        case CompareChoice::Close:
            break;
    }
}

}  // namespace oxt
