// vxedit: asks a running IDE, through the VX wizard's listener window, to open
// files at a line and column, or the location that a compiler, grep or a test
// runner reported.
#include <cstdio>
#include <string>
#include <vector>

#include "VXEditArgs.h"
#include "VXEditListing.h"
#include "VXEditSend.h"

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  try {
    TVXEditOptions Options = ParseEditArgs(Args);
    if (Options.Help) {
      std::fputs(VXEditUsage, stdout);
      return ExitAccepted;
    }
    TVXEditClient Client(Options);
    if (Options.ListIDEs) return Client.ListIDEs();
    if (!Options.Listing.Source.empty()) return RunListing(Options, Client);
    // Every name is checked before anything is sent.
    std::vector<TVXEditRequest> Requests;
    for (TVXEditTarget& T : Options.Targets) {
      T.FileName = AbsoluteName(T.FileName);
      Requests.push_back({MakeNotifyRec(T, Options.IDEVersion, Options.Foreground), T.FileName});
    }
    return Client.Send(Requests);
  } catch (const EUsageError& E) {
    // One line, as every failure: what is wrong and where the usage is.
    Fail(E.Message() + " (see 'vxedit --help')");
    return ExitUsage;
  }
}
