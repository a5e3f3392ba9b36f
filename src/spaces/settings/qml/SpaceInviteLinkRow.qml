pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.SpaceSettings

// "Einladungslink teilen" and "Link kopieren": the space's link computed anew on each press.
RowLayout {
    id: row

    required property SpaceSettingsState state
    readonly property var texts: row.state.texts

    spacing: Theme.spacingMedium

    Button {
        objectName: "spaceShareLink"
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.buttonHeight
        text: row.texts.shareLink
        onClicked: row.state.shareInviteLink()
    }
    Button {
        objectName: "spaceCopyLink"
        Layout.preferredHeight: Theme.buttonHeight
        flat: true
        text: row.texts.copyLink
        onClicked: row.state.copyInviteLink()
    }
}
