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
            // The module is built once the space's full state is in the cache, so it reads all of
            // it from its first frame and is never built again under a dialog the user has open.
            readonly property bool spaceLoaded: host.loaded
            readonly property bool ready: host.found && host.loaded

            active: module.ready
            Component.onCompleted: module.build()
            onReadyChanged: module.build()

            function build() {
                if (module.ready && !module.item)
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

    BusyIndicator {
        objectName: "pluginHostLoading"
        anchors.centerIn: parent
        visible: host.found && !host.loaded
        running: visible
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
