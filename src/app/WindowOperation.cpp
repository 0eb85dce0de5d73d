/*
 * Gives operations reach to the main window's runner, link context, view, store and pages, and
 * adds two shared steps. OpenPortOrEnd records, shows and finishes, in that order, when the port
 * will not open; AllPagesReadLists lets each page add its ids to one ReadLists.
 */
#include "app/WindowOperation.h"

#include "app/MainWindow.h"
#include "app/OperationRunner.h"
#include "pages/PageBase.h"

namespace oxt {

OperationRunner& WindowOperation::Runner() {
    return m_window.m_runner;
}

LinkContext& WindowOperation::Context() {
    return m_window.m_context;
}

MainWindowView& WindowOperation::View() {
    return m_window.m_view;
}

ValueStore& WindowOperation::Store() {
    return m_window.m_store;
}

int WindowOperation::Language() {
    return m_window.Language();
}

const std::vector<PageBase*>& WindowOperation::Pages() {
    return m_window.m_pages;
}

bool WindowOperation::OpenPortOrEnd(std::string_view cantOpenText) {
    std::string failure;
    if (m_window.OpenPortFor(cantOpenText, failure)) {
        return true;
    }
    Runner().Record(Outcome::PortUnavailable, failure);
    m_window.ShowStatus(failure, false);
    Runner().Finish(this, Outcome::PortUnavailable, failure);
    return false;
}

ReadLists WindowOperation::AllPagesReadLists() {
    ReadLists lists;
    for (PageBase* page : Pages()) {
        page->AddReadIds(lists);
    }
    return lists;
}

}  // namespace oxt
