import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.App
import Vynora.Shared

// The subtitle of a direct chat's header: the partner's presence, with the lock of an
// encrypted chat. `room` carries roomId, isEncrypted and directPartnerId.
Item {
    id: indicator

    property var room: null

    readonly property string partnerId: indicator.room && indicator.room.directPartnerId
                                        ? indicator.room.directPartnerId : ""
    readonly property bool encrypted: !!(indicator.room && indicator.room.isEncrypted)

    objectName: "presenceIndicator"
    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight

    PresenceIndicatorState {
        id: presence
        userId: indicator.partnerId
    }

    RowLayout {
        id: line
        anchors.fill: parent
        spacing: Theme.spacingSmall / 2
        visible: presence.presence !== "" || indicator.encrypted

        EncryptionLockBadge {
            objectName: "presenceLock"
            visible: indicator.encrypted
        }
        Label {
            objectName: "presenceLabel"
            Layout.fillWidth: true
            text: presence.presence !== "" ? presence.presence : I18n.t("Verschlüsselt")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.success
        }
    }
}
