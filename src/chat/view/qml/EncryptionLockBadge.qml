import QtQuick
import Vynora.Elements
import Vynora.Shared

// The lock that marks an encrypted chat.
MaterialIcon {
    property real size: Theme.textSmall

    codePoint: 0xE899  // lock_outline
    color: Theme.success
    font.pixelSize: size
}
