import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Keys
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The route of one module of a space: the module's page with the banner of its entries that stay
// encrypted on this device below it, or "Modul nicht gefunden" for an id the catalog does not hold.
Page {
    id: page

    required property string spaceId
    required property string pluginId

    objectName: "pluginHost"
    background: Rectangle {
        color: Theme.background
    }

    PluginHost {
        id: host
        spaceId: page.spaceId
        pluginId: page.pluginId
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            id: module
            objectName: "pluginHostModule"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The space's full state arrived: the module is built again and reads all of it.
            readonly property bool spaceLoaded: host.loaded

            active: host.found
            Component.onCompleted: {
                if (host.found)
                    module.setSource(host.source, host.properties);
            }
            onSpaceLoadedChanged: {
                if (!module.spaceLoaded || !host.found)
                    return;
                module.source = "";
                module.setSource(host.source, host.properties);
            }
        }
        LockedEntriesBanner {
            Layout.fillWidth: true
            roomId: page.spaceId
        }
    }

    // Without a module the page has no app bar of its own: the way back stands at its top.
    BackArrow {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Theme.spacingTiny
        visible: !host.found && Navigation.depth > 1
    }

    Label {
        objectName: "pluginHostMissing"
        anchors.centerIn: parent
        visible: !host.found
        text: I18n.t("Modul nicht gefunden")
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }
}
