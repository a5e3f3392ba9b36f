pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Shared
import Vynora.Ui

// The annual report of the shown year, computed once when it opens: income and expenses by
// category, largest first, the result and the balance at the year's end.
CashBookSheet {
    id: sheet

    required property CashBookController controller
    property var report: ({})

    objectName: "cashBookReportSheet"
    startShare: 0.8
    lowestShare: 0.25
    highestShare: 1.0

    function start() {
        sheet.report = sheet.controller.annualReport();
        sheet.open();
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: column
            x: Theme.spacingLarge
            y: Theme.spacingMedium
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall

            Label {
                objectName: "cashBookReportTitle"
                text: sheet.report.title ?? ""
                textFormat: Text.PlainText
                font.weight: Font.Bold
                font.pixelSize: Theme.textTitle
                color: Theme.textPrimary
            }
            Repeater {
                model: sheet.report.sections ?? []
                ColumnLayout {
                    id: section
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny
                    Label {
                        objectName: "cashBookReportHeading"
                        Layout.topMargin: Theme.spacingMedium
                        text: section.modelData.heading
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                    Repeater {
                        model: section.modelData.rows
                        RowLayout {
                            id: line
                            required property var modelData
                            objectName: "cashBookReportRow"
                            Layout.fillWidth: true
                            Label {
                                Layout.fillWidth: true
                                text: line.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                            }
                            Label {
                                text: line.modelData.amount
                                textFormat: Text.PlainText
                                color: Theme.textPrimary
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: I18n.t("Summe")
                            font.weight: Font.Bold
                            color: Theme.textPrimary
                        }
                        Label {
                            text: section.modelData.total
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            color: Theme.textPrimary
                        }
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingMedium
                height: 1
                color: Theme.divider
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Ergebnis")
                    font.weight: Font.Bold
                    color: Theme.textPrimary
                }
                Label {
                    objectName: "cashBookReportResult"
                    text: sheet.report.result ?? ""
                    textFormat: Text.PlainText
                    font.weight: Font.Bold
                    color: Theme.textPrimary
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Bestand am Ende")
                    color: Theme.textPrimary
                }
                Label {
                    objectName: "cashBookReportEndBalance"
                    text: sheet.report.endBalance ?? ""
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                }
            }
        }
    }
}
