// A count of every heap allocation the test program makes, for tests that show a path allocates nothing.
#pragma once

namespace testing_support {
long long AllocationCount();
}
