import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Shared
import Vynora.Chat

// The subtitle of a direct chat's header: a dot and the partner's presence, with the lock of an
// encrypted chat; before the first answer only the lock and "Verschlüsselt" (encrypted chats)
// or nothing. `room` carries roomId, isEncrypted and directPartnerId.
Item {
    id: indicator

    property var room: null

    readonly property string partnerId: indicator.room && indicator.room.directPartnerId
                                        ? indicator.room.directPartnerId : ""
    readonly property bool encrypted: !!(indicator.room && indicator.room.isEncrypted)
    readonly property bool shown: line.known || indicator.encrypted

    objectName: "presenceIndicator"
    visible: indicator.shown
    implicitWidth: indicator.shown ? row.implicitWidth : 0
    implicitHeight: indicator.shown ? row.implicitHeight : 0

    // Asks when the partner is shown, every minute, when the app returns to the front and when
    // the account announces the partner's presence.
    PresenceIndicatorState {
        id: presence
        userId: indicator.partnerId
    }
    PresenceLine {
        id: line
        state: presence
        languageCode: I18n.languageCode
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: Theme.indicatorGap

        Rectangle {
            objectName: "presenceDot"
            visible: line.known
            Layout.preferredWidth: Theme.presenceDot
            Layout.preferredHeight: Theme.presenceDot
            radius: width / 2
            color: line.recentlyOnline ? Theme.success : Theme.textFaint
        }
        EncryptionLockBadge {
            objectName: "presenceLock"
            visible: indicator.encrypted
            size: Theme.presenceLock
        }
        Label {
            objectName: "presenceLabel"
            Layout.fillWidth: true
            text: line.known ? line.label : line.encryptedLabel
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.presenceTextSize
            color: !line.known || line.recentlyOnline ? Theme.success : Theme.textFaint
        }
    }
}
