#pragma once

#include <string>

#include "core/hatch_record.h"

// Needs nothing but core, so that the tests built for Windows can take it too.
namespace core_test {

// DOS-form settings with relative directories (NETMAIL\, TIC\) for the file `file`.
inline core::HatchRecord SampleRecord(const std::string& file = "OUT\\NEWS.ZIP") {
    core::HatchRecord record;
    record.NetmailPath.Assign("NETMAIL\\");
    record.FromName.Assign("Joe Point");
    record.FromAddress.Assign("2:280/1.5");
    record.ToName.Assign("Uplink Sysop");
    record.ToAddress.Assign("2:280/1");
    record.FileArea.Assign("newfiles");
    record.FileName.Assign(file);
    record.Description.Assign("Weekly news");
    record.Password.Assign("secret");
    record.TicPath.Assign("TIC\\");
    return record;
}

}  // namespace core_test
