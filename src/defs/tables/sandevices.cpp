#include "defs/tabledef.h"

// clang-format off
namespace {
constexpr tcoldef columns[] = {
    {"Server", 1, true, 80},
    {"Device type", 1, true, 80},
    {"Vendor", 1, true, 80},
    {"Product", 1, true, 100},
    {"Serial", 1, true, 100},
    {"Device", 1, true, 100},
    {"Datamover", 1, true, 60},
    {"Node WWN", 1, true, 130},
    {"Port WWN", 1, true, 130},
    {"Lun", 1, false, 40},
    {"SCSI port", 1, false, 50},
    {"SCSI bus", 1, false, 50},
    {"SCSI target", 1, false, 60},
};
}  // namespace

extern const ttabledef tbl_sandevices{
    .tag = 157,
    .text = "select device_type,vendor,product,serial,device,is_datamover,node_wwn,port_wwn,lun,scsi_port,scsi_bus,scsi_target from san",
    .columns = columns,
    .noun = " devices",
};
// clang-format on
