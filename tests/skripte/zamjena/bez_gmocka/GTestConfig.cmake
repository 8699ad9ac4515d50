# A GoogleTest installed without GoogleMock, as some systems package them:
# its targets are there, GoogleMock's are not.
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest INTERFACE IMPORTED)
  add_library(GTest::gtest_main INTERFACE IMPORTED)
endif()
set(GTest_FOUND TRUE)
