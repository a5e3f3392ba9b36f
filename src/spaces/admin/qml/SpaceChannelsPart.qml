import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.SpaceAdmin

// The channels part of a space's settings page: the channels in no section under "ALLGEMEIN"
// (only when there are any) and, for editors, the button that creates a channel.
ColumnLayout {
    id: part

    required property string spaceId
    // The page's condition.
    property bool editor: false

    readonly property SpaceChannelsPartController controller: rowsController
    readonly property var texts: rowsController.texts

    objectName: "spaceChannelsPart"
    spacing: Theme.spacingSmall

    SpaceChannelsPartController {
        id: rowsController
        spaceId: part.spaceId
        editor: part.editor
    }

    Label {
        objectName: "channelsGeneralHeading"
        visible: rowsController.ungrouped.length > 0
        Layout.fillWidth: true
        text: part.texts.general.toUpperCase()
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.textSmall
        font.weight: Font.DemiBold
    }
    ChannelSettingsRows {
        objectName: "channelsGeneralRows"
        Layout.fillWidth: true
        controller: rowsController
        actions: rowActions
        channels: rowsController.ungrouped
    }
    Button {
        objectName: "createChannelButton"
        visible: part.editor
        flat: true
        text: part.texts.create
        onClicked: rowsController.createChannel()
    }

    ChannelSettingsActions {
        id: rowActions
        controller: rowsController
    }
}
