#pragma once

#include <string>
#include <vector>

#include "pages/PageHost.h"

namespace oxt::test {

// A page host that records what pages ask of the window: message boxes, pages brought up, status
// lines and the commands that reach the terminal. Header-only so any test program can use it.
class RecordingHost : public PageHost {
  public:
    struct Box {
        std::string text;
        std::string title;
        int type;
    };

    int language = 1;
    ValueStore store;
    ReadLists readLists;
    std::vector<Box> boxes;
    std::vector<int> shownPages;
    std::vector<std::pair<std::string, bool>> statuses;
    std::string portName = "COM1";
    bool portOpens = true;
    int portOpens_count = 0;
    std::string softwarePassword = "1234";
    std::string newPassword;
    std::string newPasswordConfirmation;
    std::vector<int> submittedTasks;
    std::string parameterFilePath = "COM1ParaFile.txt";
    int writeTasksStarted = 0;
    int singlePageRefreshes = 0;
    std::vector<OperationReport> failures;

    int Language() const override { return language; }
    ValueStore& Store() override { return store; }
    int MessageBox(std::string_view text, std::string_view title, int type) override {
        boxes.push_back({std::string(text), std::string(title), type});
        return 1;
    }
    void ShowPage(int dialogId) override { shownPages.push_back(dialogId); }
    void ShowStatus(std::string_view text, bool quiet) override {
        statuses.emplace_back(std::string(text), quiet);
    }
    std::string PortName() const override { return portName; }
    bool OpenPort() override {
        ++portOpens_count;
        return portOpens;
    }
    std::string SoftwarePassword() const override { return softwarePassword; }
    void SetNewPasswords(std::string a, std::string b) override {
        newPassword = std::move(a);
        newPasswordConfirmation = std::move(b);
    }
    void SubmitTask(int code) override { submittedTasks.push_back(code); }
    std::string ParameterFilePath() const override { return parameterFilePath; }
    void StartWriteTask() override { ++writeTasksStarted; }
    void RefreshSinglePage(ReadLists lists) override {
        readLists = std::move(lists);
        ++singlePageRefreshes;
    }
    void CommandFailed(Operation operation, Outcome outcome, std::string_view text) override {
        failures.push_back({operation, outcome, std::string(text), -1});
    }

    // The text of the last message box, or "" when none was shown.
    std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().text; }
};

}  // namespace oxt::test
