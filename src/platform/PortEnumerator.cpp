/*
 * Lists the machine's serial ports through Qt's QSerialPortInfo, labelling each with its
 * description, else its manufacturer, else a fixed text; FriendlyNames keeps only the labels, in
 * Ports' order.
 */
#include "platform/PortEnumerator.h"

#include <QSerialPortInfo>

namespace oxt {

std::vector<PortEnumerator::Port> PortEnumerator::Ports() {
    std::vector<Port> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QString description = info.description();
        if (description.isEmpty()) {
            description = info.manufacturer();
        }
        if (description.isEmpty()) {
            description = QStringLiteral("Serial port");
        }
        const std::string name = info.portName().toStdString();
        // Description "USB Serial Converter" and name "ttyUSB0" give "USB Serial Converter
        // (ttyUSB0)".
        ports.push_back({name, description.toStdString() + " (" + name + ")"});
    }
    return ports;
}

std::vector<std::string> PortEnumerator::FriendlyNames() {
    std::vector<std::string> names;
    for (const Port& port : Ports()) {
        names.push_back(port.friendlyName);
    }
    return names;
}

}  // namespace oxt
