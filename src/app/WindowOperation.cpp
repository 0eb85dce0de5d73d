#include "app/WindowOperation.h"

#include "app/MainWindow.h"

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

}  // namespace oxt
