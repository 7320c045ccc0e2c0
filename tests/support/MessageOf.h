// The message of the error of class E that Fn raises; a test failure (and "")
// when it raises none.
#pragma once

#include <gtest/gtest.h>

#include <string>

template <typename E, typename F>
std::string MessageOf(F&& Fn) {
  try {
    Fn();
  } catch (const E& Err) {
    return Err.Message();
  }
  ADD_FAILURE() << "no " << E::StaticClassName() << " raised";
  return "";
}
