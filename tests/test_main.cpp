// Test entry point: an application object on Qt's offscreen platform, then GoogleTest.
// Tests of pure modules link only what they use; the window layer is opened by the tests
// that need it.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

int main(int argc, char** argv) {
    // A screen of 1024 x 768 pixels, as in the end-to-end runs, unless the caller chose one.
    setenv("QT_QPA_PLATFORM",
           "offscreen:configfile=" ZEMLO_SOURCE_DIR "/tests/offscreen-screen.json", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
