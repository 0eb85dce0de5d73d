#include <gtest/gtest.h>
#include <QCoreApplication>

// Posted messages and timers need an application object on the test's main thread.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
