// riziko-infarktu-batch: the main window's risk report for every record of a CSV file.
#include <variant>

#include "batch/batch_run.h"
#include "batch/options.h"

int main(int argc, char** argv) {
  const kvo::batch::ParsedCommandLine parsed = kvo::batch::ParseCommandLine(argc, argv);
  if (const int* exitCode = std::get_if<int>(&parsed)) return *exitCode;
  return kvo::batch::RunBatch(std::get<kvo::batch::Options>(parsed));
}
